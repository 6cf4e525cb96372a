# Programs of one's own (tests/package/programs), written from the guide:
# built against the installed tree with CMake and with pkg-config; their
# build tree's programs find their files from an empty folder; installed,
# with their sources and build moved away, they find them in share/<name>,
# take a model of one's own from the folder they start in, and never look
# in vga3d's tree. Each run gives its golden screenshots.
include(${CMAKE_CURRENT_LIST_DIR}/package_steps.cmake)

set(work ${WORK_DIR}/programs)
file(REMOVE_RECURSE ${work})
set(source ${work}/source)
set(build ${work}/build)
set(installed ${work}/installed)
file(COPY ${SOURCE_DIR}/tests/package/programs/ DESTINATION ${source})

run("configure" ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${installed})
run("build" ${CMAKE_COMMAND} --build ${build})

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
file(MAKE_DIRECTORY ${installed}/bin)
foreach(program cube outside)
  run("the build of ${program} through pkg-config" ${CXX_COMPILER} -O2
    ${source}/${program}.cpp ${flags} -o ${work}/${program}-by-pkg-config)
endforeach()

# Each program as a user runs it, from `dir`: its script's screenshots are
# its golden ones, and it says nothing on standard error.
function(run_program what program script dir)
  fresh_folder(${dir})
  run_in(${dir} 0 "${what}" ${program} --headless --script ${goldens}/${script})
  if(NOT err STREQUAL "" OR out MATCHES "Couldn't open|Error with")
    message(FATAL_ERROR "${what} missed its files:\n${out}\n${err}")
  endif()
  screenshots_of(${goldens}/${script} shots)
  foreach(shot IN LISTS shots)
    expect_golden(${dir}/${shot} ${goldens} "${what}, ${shot}")
  endforeach()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(empty ${work}/empty)
run_program("the build tree's cube" ${build}/cube cube.script ${empty})
if(NOT out MATCHES "\n?51 frames\n$")
  message(FATAL_ERROR "the cube did not count its frames: ${out}")
endif()
run_program("the build tree's pictures" ${build}/pictures pictures.script ${empty})
if(NOT out MATCHES "2 clicks\n$")
  message(FATAL_ERROR "the pictures program did not count its clicks: ${out}")
endif()
foreach(program ${build}/outside_program ${work}/outside-by-pkg-config)
  run("${program}" ${program} --headless)
  if(NOT output MATCHES "tables 1, chained 1, flipped 1, mouse 1")
    message(FATAL_ERROR "${program} saw something else: ${output}")
  endif()
endforeach()

# Installed, with the project's sources and build gone.
run("the install" ${CMAKE_COMMAND} --install ${build})
file(RENAME ${work}/cube-by-pkg-config ${installed}/bin/cube-by-pkg-config)
file(RENAME ${source} ${work}/source-moved)
file(RENAME ${build} ${work}/build-moved)
foreach(program cube cube-by-pkg-config)
  run_program("the installed ${program}" ${installed}/bin/${program} cube.script ${empty})
endforeach()
run_program("the installed pictures" ${installed}/bin/pictures pictures.script ${empty})

# A folder holding a model of one's own and no palette: the model is taken
# from there, the palette from the data folder.
set(own ${work}/own-model)
fresh_folder(${own})
file(WRITE ${own}/cube.plg "# a pyramid in the cube's place\nown 5 5\n"
  "-60 -50 -60\n60 -50 -60\n60 -50 60\n-60 -50 60\n0 70 0\n"
  "0x106F 3 0 1 4\n0x107F 3 1 2 4\n0x109F 3 2 3 4\n0x104F 3 3 0 4\n0x10CF 4 3 2 1 0\n")
run_in(${own} 0 "the installed cube with a model of its own" ${installed}/bin/cube --headless
  --script ${goldens}/cube.script)
if(NOT err STREQUAL "" OR out MATCHES "Couldn't open|Error with")
  message(FATAL_ERROR "the installed cube missed its palette beside its own model:\n${out}\n${err}")
endif()
file(RENAME ${own}/cube-25.png ${own}/cube-own-model-25.png)
expect_golden(${own}/cube-own-model-25.png ${goldens} "the cube's own model")

# A file found nowhere is named with every folder looked in: the current
# one and the program's own, never vga3d's tree nor the moved project.
file(REMOVE ${empty}/cube.plg)
file(WRITE ${empty}/gone.script "0 tap esc\n")
file(RENAME ${installed}/share/cube/cube.plg ${installed}/share/cube/kept.plg)
run_in(${empty} 1 "the installed cube without its model" ${installed}/bin/cube --headless
  --script ${empty}/gone.script)
file(RENAME ${installed}/share/cube/kept.plg ${installed}/share/cube/cube.plg)
# A message shows at most 80 characters of a name, then "...".
function(shown path result)
  file(REAL_PATH ${path} real)
  string(LENGTH "${real}" length)
  if(length GREATER 80)
    string(SUBSTRING "${real}" 0 80 real)
    string(APPEND real "...")
  endif()
  set(${result} "${real}" PARENT_SCOPE)
endfunction()
shown(${empty} here)
shown(${installed}/share/cube share)
set(note "cube: looked for cube.plg in ${here} and ${share}; name the folder that holds it with --dir\n")
if(NOT err STREQUAL note)
  message(FATAL_ERROR "the note of a missing model is\n${err}\nnot\n${note}")
endif()
# Its build's folder gone with the build, only its installed one is left.
expect_search_order(${installed}/bin/cube ${installed}/share/cube)
