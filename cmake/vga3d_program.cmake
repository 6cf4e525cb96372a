# vga3d_add_program: a program built on vga3d, its data files installed
# beside it and found from its build tree.
#
#   vga3d_add_program(NAME
#     SOURCES main.cpp ...
#     [DATA data/model.plg data/colours.pal ...]
#     [DATA_FOLDER name]
#     [INSTALL_AS file-name]
#     [NO_INSTALL])
#
# builds the executable NAME from SOURCES, linked with vga3d::vga3d (the
# whole library and the hosts), and tells the program where its files are
# (DATA may name files a command of the build makes, such as vga3d::pcx):
# installed, DATA goes into share/<DATA_FOLDER> (default NAME) and the
# program into bin/ (as INSTALL_AS when given); in the build tree, the
# program also finds them where they are (in the one folder that holds
# them, or through a folder of links to them, NAME_data in the build). Each
# file the program opens is looked for in the current directory first,
# then in share/<DATA_FOLDER> beside the executable's bin/, then in that
# folder of the build. NO_INSTALL installs neither.
include(GNUInstallDirs)

set(VGA3D_PROGRAM_BUILD_SOURCE ${CMAKE_CURRENT_LIST_DIR}/program_build.cpp)

function(vga3d_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL" "DATA_FOLDER;INSTALL_AS" "SOURCES;DATA")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vga3d_add_program(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "vga3d_add_program(${name}): no SOURCES")
  endif()
  set(folder_name ${name})
  if(arg_DATA_FOLDER)
    set(folder_name ${arg_DATA_FOLDER})
  endif()

  # The build tree's data folder: the one folder of the DATA files, or,
  # when they lie in several, a folder of links to them.
  set(build_data "")
  set(data_paths "")
  set(folders "")
  set(names "")
  foreach(file IN LISTS arg_DATA)
    get_filename_component(path ${file} ABSOLUTE)
    get_filename_component(dir ${path} DIRECTORY)
    get_filename_component(file_name ${path} NAME)
    if(file_name IN_LIST names)
      message(FATAL_ERROR "vga3d_add_program(${name}): two DATA files are named ${file_name}")
    endif()
    list(APPEND names ${file_name})
    list(APPEND data_paths ${path})
    if(NOT dir IN_LIST folders)
      list(APPEND folders ${dir})
    endif()
  endforeach()
  list(LENGTH folders folder_count)
  if(folder_count EQUAL 1)
    set(build_data ${folders})
  elseif(folder_count GREATER 1)
    set(build_data ${CMAKE_CURRENT_BINARY_DIR}/${name}_data)
    file(REMOVE_RECURSE ${build_data})
    file(MAKE_DIRECTORY ${build_data})
    foreach(path IN LISTS data_paths)
      get_filename_component(file_name ${path} NAME)
      file(CREATE_LINK ${path} ${build_data}/${file_name} SYMBOLIC)
    endforeach()
  endif()
  # A web page's files are put into it; its build names no folder of the
  # machine it was built on.
  if(EMSCRIPTEN)
    set(build_data "")
  endif()

  set(destination ${CMAKE_INSTALL_BINDIR})
  file(RELATIVE_PATH installed_data ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/${folder_name})

  # Each as the text of a C++ string literal.
  foreach(text folder_name installed_data build_data)
    string(REPLACE "\\" "\\\\" literal_${text} "${${text}}")
    string(REPLACE "\"" "\\\"" literal_${text} "${literal_${text}}")
  endforeach()
  # The DATA files among the sources, so that those a command of the build
  # makes (a picture made by vga3d::pcx) are made before the program runs.
  add_executable(${name} ${arg_SOURCES} ${data_paths} ${VGA3D_PROGRAM_BUILD_SOURCE})
  target_link_libraries(${name} PRIVATE vga3d::vga3d)
  target_compile_definitions(${name} PRIVATE
    VGA3D_PROGRAM_DATA_FOLDER_NAME="${literal_folder_name}"
    VGA3D_PROGRAM_INSTALLED_DATA="${literal_installed_data}"
    VGA3D_PROGRAM_BUILD_DATA="${literal_build_data}")

  if(NOT arg_NO_INSTALL)
    if(arg_INSTALL_AS)
      install(PROGRAMS $<TARGET_FILE:${name}> DESTINATION ${destination} RENAME ${arg_INSTALL_AS})
    else()
      install(TARGETS ${name} RUNTIME DESTINATION ${destination})
    endif()
    if(data_paths)
      install(FILES ${data_paths} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder_name})
    endif()
  endif()
endfunction()
