// A scratch game directory for fuzz targets that drive the tool's stages,
// which open their files relative to the current directory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace fuzz {

class scratch_dir {
  public:
    scratch_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stadium-fuzz-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch directory");
        path_ = pattern;
        std::filesystem::create_directory(path_ / "stadiums");
    }
    ~scratch_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    void write(const std::string& relative, const uint8_t* data, std::size_t size) const {
        std::ofstream out(path_ / relative, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(out.good(), "cannot write a scratch file");
    }
    void write(const std::string& relative, const std::vector<uint8_t>& data) const {
        write(relative, data.data(), data.size());
    }

    // Runs f with the scratch directory as the current directory. Going back
    // matters: the fuzzer reads and writes its corpus by relative paths.
    template <class F>
    void run_inside(F f) const {
        const int home = open(".", O_RDONLY | O_DIRECTORY);
        check(home >= 0 && chdir(path_.c_str()) == 0, "cannot enter the scratch directory");
        f();
        check(fchdir(home) == 0, "cannot leave the scratch directory");
        close(home);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace fuzz
