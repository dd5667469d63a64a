// A fresh directory that is the current one for the test's duration.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class in_scratch_directory : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("stadium-platform-" + std::string(test->test_suite_name()) + "-" + test->name());
        // A run that ended before TearDown leaves its directory under this same name, so leftovers
        // go first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }

    void TearDown() override {
        // Leave before removing: Windows refuses to delete a directory that is a process's current
        // one.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static void write_file(const std::string& name, const std::string& content) {
        // Binary keeps "\n" from becoming "\r\n" on Windows; the temporary stream flushes and
        // closes as the statement ends.
        std::ofstream(name, std::ios::binary) << content;
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};
