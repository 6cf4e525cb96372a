# Every target of the project compiles with these: the warnings (errors with
# VGA3D_WERROR, as in the presets and CI, so that a packager's newer or
# older compiler cannot break the build over a new warning), and
# floating point follows the source exactly (no contraction into fused
# multiply-adds, never fast-math), because stored results are rounded to
# 32-bit floats where the engine says so. No errno of the maths functions is
# read: without it lrint and sqrt compile to the processor's instructions,
# with the same results. They hold for our own build only: a program built
# against the installed library gets the include directory and nothing else.
set(vga3d_compile_options
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -ffp-contract=off -fno-fast-math -fno-math-errno)
# GCC before 13 sees false overlaps in std::string's inline code at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND vga3d_compile_options -Wno-restrict)
endif()
if(VGA3D_WERROR)
  list(APPEND vga3d_compile_options -Werror)
endif()
add_library(vga3d_options INTERFACE)
target_compile_options(vga3d_options INTERFACE "$<BUILD_INTERFACE:${vga3d_compile_options}>")
target_include_directories(vga3d_options INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<INSTALL_INTERFACE:include/vga3d>)
if(VGA3D_SANITIZE)
  set(vga3d_sanitize_options
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(vga3d_options INTERFACE "$<BUILD_INTERFACE:${vga3d_sanitize_options}>")
  target_link_options(vga3d_options INTERFACE -fsanitize=address,undefined)
endif()
# The portable build runs the plain reference of every fast path; programs
# built against it see the same inline forms, so the definition travels.
if(VGA3D_PORTABLE)
  target_compile_definitions(vga3d_options INTERFACE VGA3D_PORTABLE)
endif()
