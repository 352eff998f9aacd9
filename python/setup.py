"""Builds the native module with the project's CMake and puts it into the package.

Nothing is downloaded: pybind11 and the compilers come from the system (on
Debian 12, scripts/install-deps.sh installs them), and the module is built
from the sources of the repository that holds this folder.
"""

from __future__ import annotations

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = pathlib.Path(os.environ.get("OLVAREN_SOURCE_DIR", HERE.parent))


class CMakeBuild(build_ext):
    """Configures the project with the module alone and builds its target."""

    def build_extension(self, ext: Extension) -> None:
        if not (SOURCE / "engine" / "engine_calls.h").is_file():
            raise RuntimeError(f"the Olvaren sources are not at {SOURCE}; set OLVAREN_SOURCE_DIR")
        build = pathlib.Path(self.build_temp) / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        subprocess.run(
            ["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DOLVAREN_BUILD_TESTS=OFF", "-DOLVAREN_BUILD_BENCH=OFF",
             "-DOLVAREN_BUILD_APP=OFF", "-DOLVAREN_BUILD_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}"],
            check=True,
        )
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(
            ["cmake", "--build", str(build), "--target", "olvaren_python", "--parallel", jobs],
            check=True,
        )
        built = next((build / "python" / "olvaren").glob("_olvaren*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(ext_modules=[Extension("olvaren._olvaren", sources=[])], cmdclass={"build_ext": CMakeBuild})
