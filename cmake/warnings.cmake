# Every target of the project compiles with these: warnings are errors, and
# floating point follows the source exactly (no contraction into fused
# multiply-adds, never fast-math), because stored results are rounded to
# 32-bit floats where the engine says so.
add_library(vga3d_options INTERFACE)
target_compile_options(vga3d_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
  -ffp-contract=off -fno-fast-math)
target_include_directories(vga3d_options INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
if(VGA3D_SANITIZE)
  target_compile_options(vga3d_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(vga3d_options INTERFACE -fsanitize=address,undefined)
endif()
