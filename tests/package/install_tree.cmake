# The installed tree the other package tests use: the build installed into
# a folder that is then moved (so that nothing in it may depend on where it
# was installed), holding everything a user of the library is promised, its
# documentation's links working there; and vga3d's own installed programs
# finding their files in it from an empty folder.
include(${CMAKE_CURRENT_LIST_DIR}/package_steps.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(staged ${WORK_DIR}/staged)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${staged})
file(RENAME ${staged} ${prefix})

set(promised
  lib/cmake/vga3d/vga3dConfig.cmake lib/cmake/vga3d/vga3dTargets.cmake
  lib/cmake/vga3d/vga3d_program.cmake lib/cmake/vga3d/program_build.cpp lib/pkgconfig/vga3d.pc
  include/vga3d/graphics/unchained.h include/vga3d/input/mouse.h include/vga3d/engine/trig.h
  include/vga3d/host/program.h include/vga3d/host/program_build.h include/vga3d/platform/files.h
  bin/flight bin/orbit bin/tour bin/vga3d-pcx bin/vga3d-plg bin/vga3d-new
  share/vga3d/raven.plg share/vga3d/standard.pal share/vga3d/tour.pcx share/vga3d/cube.plg
  share/vga3d/pyramid.plg share/vga3d/backdrop.pcx share/vga3d/sprites.pcx
  share/vga3d/template/CMakeLists.txt share/vga3d/template/main.cpp
  share/vga3d/template/data/cube.plg share/vga3d/template/data/standard.pal
  share/doc/vga3d/README.md share/doc/vga3d/LICENSE share/doc/vga3d/NOTICE
  share/doc/vga3d/CHANGELOG.md share/doc/vga3d/docs/guide.md share/doc/vga3d/data/README.md
  share/doc/vga3d/examples/CMakeLists.txt)
file(STRINGS ${SOURCE_DIR}/examples/CMakeLists.txt examples_line REGEX "^set\\(vga3d_examples ")
string(REGEX REPLACE "^set\\(vga3d_examples ([^\n]*)" "\\1" examples "${examples_line}")
separate_arguments(examples)
if(NOT examples)
  message(FATAL_ERROR "no examples named in examples/CMakeLists.txt")
endif()
foreach(example IN LISTS examples)
  list(APPEND promised bin/vga3d-${example} share/doc/vga3d/examples/${example}.cpp)
endforeach()
if(EXISTS ${BUILD_DIR}/docs/guide/guide.html)
  list(APPEND promised share/doc/vga3d/docs/guide.html)
endif()
if(EXISTS ${BUILD_DIR}/docs/reference/installed/html/index.html)
  list(APPEND promised share/doc/vga3d/reference/index.html)
endif()
if(EXISTS ${BUILD_DIR}/docs/man/flight.6)
  list(APPEND promised share/man/man6/flight.6 share/man/man6/orbit.6 share/man/man6/tour.6
    share/man/man6/vga3d-examples.6 share/man/man1/vga3d-pcx.1 share/man/man1/vga3d-plg.1
    share/man/man1/vga3d-new.1)
endif()
foreach(file IN LISTS promised)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The examples' manual page names every example installed.
if(EXISTS ${prefix}/share/man/man6/vga3d-examples.6)
  file(READ ${prefix}/share/man/man6/vga3d-examples.6 page)
  foreach(example IN LISTS examples)
    string(FIND "${page}" ".B vga3d-${example}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "vga3d-examples(6) does not list vga3d-${example}")
    endif()
  endforeach()
endif()

# Every link of the documentation to a file leads to one in the installed
# tree: the README's and the guide's Markdown links, the guide page's.
set(docs ${prefix}/share/doc/vga3d)
foreach(document README.md docs/guide.md docs/guide.html)
  if(NOT EXISTS ${docs}/${document})
    continue()
  endif()
  file(READ ${docs}/${document} text)
  get_filename_component(from ${docs}/${document} DIRECTORY)
  # A square bracket would keep a CMake list from splitting: the links are
  # marked without it.
  string(REPLACE "](" "<link>(" text "${text}")
  string(REGEX MATCHALL "<link>\\([^)]+\\)|href=\"[^\"]+\"" links "${text}")
  set(seen 0)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^<link>\\((.*)\\)$" "\\1" target "${link}")
    string(REGEX REPLACE "^href=\"(.*)\"$" "\\1" target "${target}")
    string(REGEX REPLACE "#.*" "" target "${target}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
      continue()
    endif()
    math(EXPR seen "${seen} + 1")
    if(NOT EXISTS ${from}/${target})
      message(FATAL_ERROR "${document}'s link to ${target} leads nowhere in the installed tree")
    endif()
  endforeach()
  if(seen EQUAL 0)
    message(FATAL_ERROR "${document} links to no file")
  endif()
endforeach()

# vga3d's installed orbit, from an empty folder: its files from
# share/vga3d, the same picture as with --dir naming that folder, and its
# --help giving the order.
set(empty ${WORK_DIR}/empty)
fresh_folder(${empty})
foreach(dir_option "" "--dir;${prefix}/share/vga3d")
  list(LENGTH dir_option given)
  run_in(${empty} 0 "the installed orbit" ${prefix}/bin/orbit --headless --frames 10
    --screenshot 5:shot-${given}.png ${dir_option})
  if(out MATCHES "Couldn't open" OR NOT err STREQUAL "")
    message(FATAL_ERROR "the installed orbit missed its files:\n${out}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${empty}/shot-0.png ${empty}/shot-2.png
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the installed orbit drew another picture without --dir than with it")
endif()
# After its installed folder, the folder its build named: this tree's data/.
expect_search_order(${prefix}/bin/orbit ${prefix}/share/vga3d ${SOURCE_DIR}/data)
