# `cmake --install` puts the library in place for other projects: the static
# libraries, their headers under include/vga3d (included as
# "graphics/screen.h" and so on, as inside this project), and a CMake
# package, so that an outside project can write
#
#   find_package(vga3d REQUIRED)
#   target_link_libraries(app PRIVATE vga3d::vga3d)
#
# vga3d::vga3d is the whole library with the hosts, so that a program of
# one's own runs in a window or headless as ours do (its main calls
# host::run_program); the layers are also there one by one
# (vga3d::platform, vga3d::graphics, vga3d::input, vga3d::engine,
# vga3d::host).
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(vga3d_install_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vga3d)

# Programs built against our headers need the language level they are
# written in.
target_compile_features(vga3d_options INTERFACE cxx_std_20)
set_target_properties(vga3d_options PROPERTIES EXPORT_NAME options)

set(vga3d_exported vga3d_options)
set(vga3d_layers platform graphics input engine host)
foreach(layer IN LISTS vga3d_layers)
  if(TARGET vga3d_${layer})
    set_target_properties(vga3d_${layer} PROPERTIES EXPORT_NAME ${layer})
    list(APPEND vga3d_exported vga3d_${layer})
    install(DIRECTORY ${layer}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vga3d/${layer}
      FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()

set_target_properties(vga3d_library PROPERTIES EXPORT_NAME vga3d)
list(APPEND vga3d_exported vga3d_library)

install(TARGETS ${vga3d_exported} EXPORT vga3dTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT vga3dTargets NAMESPACE vga3d:: DESTINATION ${vga3d_install_config_dir})

set(vga3d_install_data_dir ${CMAKE_INSTALL_DATADIR}/vga3d)
configure_package_config_file(cmake/vga3dConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vga3dConfig.cmake
  INSTALL_DESTINATION ${vga3d_install_config_dir}
  PATH_VARS vga3d_install_data_dir)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vga3dConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vga3dConfig.cmake ${PROJECT_BINARY_DIR}/vga3dConfigVersion.cmake
  cmake/vga3d_program.cmake cmake/program_build.cpp
  DESTINATION ${vga3d_install_config_dir})

# The same for pkg-config: `pkg-config --cflags --libs vga3d` (the libraries
# are static, so their own dependencies come with them).
file(RELATIVE_PATH vga3d_pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
set(vga3d_pc_requires "libpng libgif")
if(VGA3D_SDL)
  string(APPEND vga3d_pc_requires " sdl2 x11")
endif()
# A sanitized build's libraries need the sanitizers' run-time libraries.
set(vga3d_pc_link_options "")
if(VGA3D_SANITIZE)
  set(vga3d_pc_link_options " -fsanitize=address,undefined")
endif()
configure_file(cmake/vga3d.pc.in ${PROJECT_BINARY_DIR}/vga3d.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vga3d.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The programs and their data files are installed by vga3d_add_program
# (demos/, examples/).
# The documentation in share/doc/vga3d, laid out as in this tree so that
# the README's links work there too: the README, the guide (docs/, with its
# HTML page), the reference (reference/, docs/reference), the examples'
# sources with the CMakeLists.txt that builds them against the installed
# library (examples/), and the data files' formats (data/README.md).
install(FILES LICENSE NOTICE CHANGELOG.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/data)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.cpp" PATTERN "CMakeLists.txt")
