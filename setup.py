"""setuptools' part of `pip install --no-build-isolation .`: the compiled
module ventiq._ventiq is built by CMake (the target _ventiq of this source
tree, for the interpreter that runs pip), the version read from the project's
CMakeLists.txt, and the package files taken from python/ventiq."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*ventiq\s+VERSION\s+([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures a CMake build of the module alone (no tests) under
    build_temp, builds the target _ventiq and copies it where setuptools
    wants the extension. CMAKE_BUILD_TYPE (default Release) and
    CMAKE_BUILD_PARALLEL_LEVEL (default every core) are taken from the
    environment."""

    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        build_type = os.environ.get("CMAKE_BUILD_TYPE") or "Release"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build),
                        f"-DCMAKE_BUILD_TYPE={build_type}",
                        "-DBUILD_TESTING=OFF", "-DVENTIQ_PYTHON=ON",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "--target", "_ventiq", "-j", jobs],
                       check=True)
        built = next((build / "python" / "ventiq").glob("_ventiq*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


# setuptools' own files go to build-pip, beside the build directories of make.
BUILD_BASE = ROOT / "build-pip"
BUILD_BASE.mkdir(exist_ok=True)
setup(version=project_version(), ext_modules=[Extension("ventiq._ventiq", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": str(BUILD_BASE)},
               "egg_info": {"egg_base": str(BUILD_BASE)}})
