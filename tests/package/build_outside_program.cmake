# Install the build tree into a fresh prefix, then configure, build and run
# the outside program against that prefix alone, through CMake and through
# pkg-config; and run an installed program from an empty folder, where it
# must find its data in the prefix's share/vga3d.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file lib/cmake/vga3d/vga3dConfig.cmake lib/cmake/vga3d/vga3dTargets.cmake
             include/vga3d/graphics/unchained.h include/vga3d/input/mouse.h
             include/vga3d/engine/trig.h include/vga3d/host/program.h
             bin/tour share/vga3d/tour.pcx share/vga3d/raven.plg
             bin/vga3d-palette_cycle bin/vga3d-bouncing_sprites bin/vga3d-spinning_object
             bin/vga3d-mouse_paint bin/vga3d-two_objects share/vga3d/cube.plg share/vga3d/pyramid.plg
             share/vga3d/backdrop.pcx share/vga3d/sprites.pcx lib/pkgconfig/vga3d.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program flight orbit tour)
  if(EXISTS ${BUILD_DIR}/docs/man/${program}.6 AND NOT EXISTS ${prefix}/share/man/man6/${program}.6)
    message(FATAL_ERROR "not installed: the manual page ${program}(6)")
  endif()
endforeach()
run("configure" ${CMAKE_COMMAND} -S ${OUTSIDE_SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("the outside program" ${WORK_DIR}/build/outside_program --headless)
if(NOT output MATCHES "tables 1, chained 1, flipped 1, mouse 1")
  message(FATAL_ERROR "the outside program saw something else: ${output}")
endif()
message(STATUS "${output}")

find_program(PKG_CONFIG pkg-config REQUIRED)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
    ${PKG_CONFIG} --cflags --libs vga3d
  RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE error
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config knows no vga3d: ${error}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run("the build through pkg-config" ${CXX_COMPILER} ${OUTSIDE_SOURCE_DIR}/main.cpp ${flags}
  -o ${WORK_DIR}/outside_by_pkg_config)
run("the outside program built through pkg-config" ${WORK_DIR}/outside_by_pkg_config --headless)
if(NOT output MATCHES "tables 1, chained 1, flipped 1, mouse 1")
  message(FATAL_ERROR "the program built through pkg-config saw something else: ${output}")
endif()

set(empty ${WORK_DIR}/empty)
file(MAKE_DIRECTORY ${empty})
function(run_orbit what shot)
  execute_process(COMMAND ${prefix}/bin/orbit --headless --frames 10 --screenshot 5:${shot} ${ARGN}
    WORKING_DIRECTORY ${empty} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR out MATCHES "Couldn't open" OR NOT err STREQUAL "")
    message(FATAL_ERROR "the installed orbit ${what} (${status}):\n${out}\n${err}")
  endif()
endfunction()
run_orbit("started in an empty folder" plain.png)
run_orbit("given --dir share/vga3d" given.png --dir ${prefix}/share/vga3d)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${empty}/plain.png ${empty}/given.png
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the installed orbit drew another picture without --dir than with it")
endif()
run("orbit --help" ${prefix}/bin/orbit --help)
string(REGEX REPLACE "[ \n]+" " " help "${output}")
file(REAL_PATH ${prefix}/share/vga3d installed_data)
string(FIND "${help}" "in the current directory, then in ${installed_data}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed orbit's --help names another data folder:\n${output}")
endif()
