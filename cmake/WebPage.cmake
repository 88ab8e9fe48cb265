# The browser build's two programs, from the very same objects:
#   palmclash.html/.js/.wasm/.data  the page: WebGL 2, assets and fonts packed
#                                   into the .data file, saves on IndexedDB
#   palmclash_node.js/.wasm         the headless game for node, reading and
#                                   writing the machine's files (tests)
set(_web_link
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sMINIFY_HTML=0
  # SDL's audio resumes the page's audio context on the first gesture with
  # these; read from a file, as a '$' would not survive the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library_funcs.json")

# The fonts travel with the page: the browser has no font folder to look in.
find_file(PALMCLASH_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(PALMCLASH_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_fonts "${CMAKE_BINARY_DIR}/page-fonts")
file(MAKE_DIRECTORY "${_fonts}")
configure_file("${PALMCLASH_FONT_REGULAR}" "${_fonts}/DejaVuSans.ttf" COPYONLY)
configure_file("${PALMCLASH_FONT_BOLD}" "${_fonts}/DejaVuSans-Bold.ttf" COPYONLY)

set(_page_dir "${PROJECT_SOURCE_DIR}/web")
file(GLOB_RECURSE _packed CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
set_target_properties(palmclash PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${_page_dir}/shell.html;${_page_dir}/page.js;${_packed}")
target_link_options(palmclash PRIVATE ${_web_link} -lidbfs.js -sEXIT_RUNTIME=0
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  "--shell-file=${_page_dir}/shell.html" "--pre-js=${_page_dir}/page.js"
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets" "--preload-file=${_fonts}@/assets/fonts"
  "--exclude-file=*.md")
# The page as it is served: index.html beside its files.
add_custom_command(TARGET palmclash POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:palmclash>" "$<TARGET_FILE_DIR:palmclash>/index.html")

add_executable(palmclash_node src/app/main.cpp)
target_link_libraries(palmclash_node PRIVATE palmclash_app palmclash_warnings)
target_link_options(palmclash_node PRIVATE ${_web_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The cross-target trace test compares against this native build's program.
set(PALMCLASH_NATIVE_BINARY "" CACHE FILEPATH "A native palmclash to compare traces with (tests)")
