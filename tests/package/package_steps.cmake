# What the package tests share: where the installed tree is, running a
# command that must succeed, and comparing a screenshot with its golden
# picture (or writing it there, with VGA3D_REGENERATE_GOLDENS=1).
#   -DBUILD_DIR -DSOURCE_DIR -DWORK_DIR -DGENERATOR -DCXX_COMPILER -DSAME_PICTURE
set(prefix ${WORK_DIR}/prefix)
set(goldens ${SOURCE_DIR}/tests/package/goldens)

# Runs the command; its output (both streams) in `output`; fails the test
# with `what` when its status is not 0.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# Runs the command in `dir`; fails unless its status is `expected`; its
# standard output and error in `out` and `err`.
function(run_in dir expected what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT status STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: status ${status}, not ${expected}:\n${o}\n${e}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

# A fresh empty folder.
function(fresh_folder dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
endfunction()

# The screenshot `shot` is the golden picture of that name in `golden_dir`.
function(expect_golden shot golden_dir what)
  get_filename_component(name ${shot} NAME)
  if("$ENV{VGA3D_REGENERATE_GOLDENS}" STREQUAL "1")
    file(COPY ${shot} DESTINATION ${golden_dir})
    return()
  endif()
  execute_process(COMMAND ${SAME_PICTURE} ${shot} ${golden_dir}/${name}
    RESULT_VARIABLE status OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what}: ${o}${e}(kept in ${shot}; if the change is meant, review it "
      "and run scripts/regenerate-goldens package)")
  endif()
endfunction()

# Every screenshot a script takes (its "N screenshot FILE" lines).
function(screenshots_of script result)
  file(STRINGS ${script} lines REGEX "^[0-9]+ +screenshot ")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9]+ +screenshot +([^ #]+).*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# The program's --help gives these folders, and no other, after the
# current directory as where its files are looked for.
function(expect_search_order program)
  run("${program} --help" ${program} --help)
  string(REGEX REPLACE "[ \n]+" " " help "${output}")
  set(order "in the current directory")
  foreach(folder IN LISTS ARGN)
    file(REAL_PATH ${folder} real)
    string(APPEND order ", then in ${real}")
  endforeach()
  string(APPEND order "; with --dir, in that folder alone.")
  string(FIND "${help}" "${order}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${program} --help does not say it looks ${order}:\n${output}")
  endif()
endfunction()
