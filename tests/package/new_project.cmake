# The other ways into the installed tree: vga3d-new makes a project that
# builds and runs at once (and refuses a bad name or a folder that exists,
# writing nothing), and the examples' sources, copied from the installed
# documentation, build against the installed library and draw their
# golden pictures.
include(${CMAKE_CURRENT_LIST_DIR}/package_steps.cmake)

set(work ${WORK_DIR}/new)
fresh_folder(${work})
file(MAKE_DIRECTORY ${work}/taken)
file(WRITE ${work}/taken/mine.txt "mine\n")
set(new ${prefix}/bin/vga3d-new)
foreach(bad "" "1st" "a/b" "../up" "-x" "taken")
  run_in(${work} 2 "vga3d-new '${bad}'" ${new} ${bad})
  if(NOT err MATCHES "^vga3d-new: ")
    message(FATAL_ERROR "vga3d-new '${bad}' said no clear word: ${err}")
  endif()
endforeach()
file(GLOB left RELATIVE ${work} ${work}/* ${work}/.*)
file(READ ${work}/taken/mine.txt mine)
if(NOT left STREQUAL "taken" OR NOT mine STREQUAL "mine\n")
  message(FATAL_ERROR "vga3d-new left or changed files on refusing: ${left}")
endif()

run_in(${work} 0 "vga3d-new demo" ${new} demo)
# Its CMakeLists.txt finds the installed vga3d by itself.
run("the new project's configure" ${CMAKE_COMMAND} -S ${work}/demo -B ${work}/demo/build
  -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release)
run("the new project's build" ${CMAKE_COMMAND} --build ${work}/demo/build)
run("the new project's test" ${CMAKE_CTEST_COMMAND} --test-dir ${work}/demo/build
  --output-on-failure)
fresh_folder(${work}/empty)
run_in(${work}/empty 0 "the new program" ${work}/demo/build/demo --headless --frames 30
  --screenshot 20:demo.png)
if(NOT out MATCHES "30 frames\n$" OR NOT err STREQUAL "")
  message(FATAL_ERROR "the new program ran otherwise:\n${out}\n${err}")
endif()

# The examples, from the installed documentation.
set(examples ${WORK_DIR}/examples)
file(REMOVE_RECURSE ${examples})
file(COPY ${prefix}/share/doc/vga3d/examples/ DESTINATION ${examples}/source)
run("the examples' configure" ${CMAKE_COMMAND} -S ${examples}/source -B ${examples}/build
  -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_BUILD_TYPE=Release)
run("the examples' build" ${CMAKE_COMMAND} --build ${examples}/build)
set(example_goldens ${SOURCE_DIR}/tests/goldens/examples)
file(GLOB scripts ${example_goldens}/*.script)
foreach(script IN LISTS scripts)
  get_filename_component(example ${script} NAME_WE)
  fresh_folder(${examples}/run)
  run_in(${examples}/run 0 "the example ${example}" ${examples}/build/${example} --headless
    --script ${script})
  screenshots_of(${script} shots)
  foreach(shot IN LISTS shots)
    if("$ENV{VGA3D_REGENERATE_GOLDENS}" STREQUAL "1")
      continue()  # the examples' goldens are the example tests' own
    endif()
    expect_golden(${examples}/run/${shot} ${example_goldens} "the example ${example}, ${shot}")
  endforeach()
endforeach()
