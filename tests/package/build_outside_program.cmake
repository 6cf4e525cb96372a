# Install the build tree into a fresh prefix, then configure, build and run
# the outside program against that prefix alone.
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
             bin/palette_cycle bin/bouncing_sprites bin/spinning_object bin/mouse_paint
             bin/two_objects share/vga3d/cube.plg share/vga3d/pyramid.plg
             share/vga3d/backdrop.pcx share/vga3d/sprites.pcx)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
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
