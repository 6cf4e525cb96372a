# The web build: each program as a page of its own, with the page's script
# and the data files it opens, in VGA3D_WEB_DIR (build/web with the web
# preset), ready for any static file server.
set(VGA3D_WEB_DIR "${PROJECT_BINARY_DIR}/pages" CACHE PATH "Where the web build writes its pages")

set(web_page_dir ${PROJECT_SOURCE_DIR}/host/web/page)
# One thread that never returns to the browser: the host's sleeps unwind
# the stack to the browser and rewind it (ASYNCIFY). The page starts the
# program itself, with the options it read from its address, and learns of
# its end when main's promise settles; a headless run goes on in a worker.
set(web_link_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
  -sINVOKE_RUN=0 -sENVIRONMENT=web,worker
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_vga3d_option_takes_value
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,stringToUTF8,lengthBytesUTF8)

function(vga3d_web_page program title)
  set(files ${ARGN})
  set_target_properties(${program} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${VGA3D_WEB_DIR}
    SUFFIX ".js")
  target_link_options(${program} PRIVATE ${web_link_options})
  set(depends)
  foreach(file IN LISTS files)
    target_link_options(${program} PRIVATE
      "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/data/${file}@/data/${file}")
    list(APPEND depends ${PROJECT_SOURCE_DIR}/data/${file})
  endforeach()
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${depends})
  set(PROGRAM ${program})
  set(TITLE ${title})
  configure_file(${web_page_dir}/program.html.in ${VGA3D_WEB_DIR}/${program}.html @ONLY)
endfunction()

vga3d_web_page(flight "flight: fly the raven" raven.plg standard.pal)
vga3d_web_page(orbit "orbit: around the raven" raven.plg standard.pal)
vga3d_web_page(tour "tour: the toolkit" tour.pcx tour_sprites.pcx)
foreach(file index.html vga3d.js vga3d.css run_main.js headless.js keys.txt)
  configure_file(${web_page_dir}/${file} ${VGA3D_WEB_DIR}/${file} COPYONLY)
endforeach()
# The tour's script, for the address the README gives as an example.
configure_file(${PROJECT_SOURCE_DIR}/tests/goldens/tour.script ${VGA3D_WEB_DIR}/tour.script
  COPYONLY)
