"""Builds the packed_stream module with the library's own sources compiled
in, so that it needs nothing installed beside it. The version is the
project's (CMakeLists.txt), the same as the library's."""

import glob
import os
import re

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIBRARY = os.path.join(ROOT, "compression")

# The library's sources are C++20 without exceptions or RTTI, optimised as
# its own release build compiles them; they need no C++ runtime, so the C
# linker links them.
LIBRARY_FLAGS = ["-std=c++20", "-fno-exceptions", "-fno-rtti", "-fvisibility=hidden", "-O3"]


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"^project\(\S+ VERSION (\d+)\.(\d+)\.(\d+)", f.read(), re.MULTILINE)
    if found is None:
        raise RuntimeError("no project(... VERSION ...) line in CMakeLists.txt")
    return found.groups()


class build_with_library(build_ext):
    """Compiles the library's sources and links them into the module."""

    def finalize_options(self):
        super().finalize_options()
        # The objects' header dependencies are not tracked: build afresh.
        self.force = True

    def build_extension(self, ext):
        major, minor, patch = project_version()
        generated = os.path.join(self.build_temp, "generated")
        os.makedirs(generated, exist_ok=True)
        with open(os.path.join(LIBRARY, "packed_stream_build.h.in"), encoding="utf-8") as f:
            header = f.read()
        for name, value in (
            ("PROJECT_VERSION", f"{major}.{minor}.{patch}"),
            ("PROJECT_VERSION_MAJOR", major),
            ("PROJECT_VERSION_MINOR", minor),
            ("PROJECT_VERSION_PATCH", patch),
        ):
            header = header.replace(f"@{name}@", value)
        with open(os.path.join(generated, "packed_stream_build.h"), "w", encoding="utf-8") as f:
            f.write(header)
        include = [os.path.join(LIBRARY, "include"), generated]
        sources = sorted(glob.glob(os.path.join(LIBRARY, "*.cpp")))
        objects = self.compiler.compile(
            sources,
            output_dir=os.path.join(self.build_temp, "library"),
            macros=[("PACKED_STREAM_STATIC", None)],
            include_dirs=include + [ROOT],
            extra_postargs=LIBRARY_FLAGS,
        )
        ext.extra_objects = objects
        ext.include_dirs = include
        super().build_extension(ext)


setup(
    name="packed-stream",
    version=".".join(project_version()),
    description="Packed streams, the stadium files' compression format, over the packed_stream library",
    license="MIT",
    python_requires=">=3.9",
    packages=["packed_stream"],
    package_data={"packed_stream": ["__init__.pyi", "py.typed"]},
    ext_modules=[
        Extension(
            "packed_stream._native",
            ["packed_stream/_native.c"],
            define_macros=[("Py_LIMITED_API", "0x03090000"), ("PACKED_STREAM_STATIC", None)],
            py_limited_api=True,
            extra_link_args=["-Wl,--version-script=" + os.path.join(HERE, "module.map")],
        )
    ],
    cmdclass={"build_ext": build_with_library},
    options={"bdist_wheel": {"py_limited_api": "cp39"}},
    zip_safe=False,
)
