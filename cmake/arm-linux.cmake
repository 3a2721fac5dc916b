# Toolchain for the ARM cross builds (scripts/test-arm): Debian's cross compilers, the ARM builds
# of the libraries installed beside the native ones (multiarch), and qemu-user to run what is built
# (ctest runs the tests through it). GLOW_ARM_TRIPLET picks the CPU: aarch64-linux-gnu (arm64) or
# arm-linux-gnueabihf (armhf); GLOW_ARM_EXTRA_PC is a folder of .pc files for libraries unpacked
# rather than installed (ISA-L).
set(CMAKE_SYSTEM_NAME Linux)
if(NOT GLOW_ARM_TRIPLET)
  set(GLOW_ARM_TRIPLET aarch64-linux-gnu)
endif()
if(GLOW_ARM_TRIPLET STREQUAL "aarch64-linux-gnu")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(GLOW_ARM_QEMU qemu-aarch64)
else()
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(GLOW_ARM_QEMU qemu-arm)
endif()
set(CMAKE_C_COMPILER ${GLOW_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GLOW_ARM_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GLOW_ARM_TRIPLET})
# Try-compiles see the same variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLOW_ARM_TRIPLET GLOW_ARM_EXTRA_PC)

set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${GLOW_ARM_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
if(GLOW_ARM_EXTRA_PC)
  set(ENV{PKG_CONFIG_LIBDIR} "$ENV{PKG_CONFIG_LIBDIR}:${GLOW_ARM_EXTRA_PC}")
endif()
set(ENV{PKG_CONFIG_PATH} "")

# `-L /`: the ARM libraries live in the host's own multiarch folders. (The cross package's loader
# under /usr/<triplet> with the installed ARM libc hangs at the first thread.)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GLOW_ARM_QEMU} -L /)
