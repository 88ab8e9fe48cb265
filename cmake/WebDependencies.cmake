# The browser build's libraries: SDL2, SDL2_mixer and Bullet from the prefix
# that scripts/web-prefix builds (PALMCLASH_WEB_PREFIX), the header-only ones
# from the machine's Debian packages. Their folders are linked into a private
# include folder, so /usr/include (the machine's C library) is never on the
# path of the browser build.
set(PALMCLASH_WEB_PREFIX "$ENV{PALMCLASH_WEB_PREFIX}" CACHE PATH "Prefix built by scripts/web-prefix")
if(NOT EXISTS "${PALMCLASH_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No browser library prefix at '${PALMCLASH_WEB_PREFIX}': run scripts/play-web, or "
                      "PALMCLASH_WEB_PREFIX=$(scripts/web-prefix) cmake --preset web")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${PALMCLASH_WEB_PREFIX}")

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer::SDL2_mixer-static)
endif()

add_library(Bullet::Bullet INTERFACE IMPORTED)
set_target_properties(Bullet::Bullet PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${PALMCLASH_WEB_PREFIX}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${PALMCLASH_WEB_PREFIX}/lib/libBulletDynamics.a;${PALMCLASH_WEB_PREFIX}/lib/libBulletCollision.a;${PALMCLASH_WEB_PREFIX}/lib/libLinearMath.a")

# WebGL 2 is the browser's; emscripten links it with the flags below.
add_library(GLES::GLES INTERFACE IMPORTED)
# The native build opens these at their first call; the browser links them.
foreach(_api "SdlApi;SDL2::SDL2" "MixerApi;SDL2_mixer::SDL2_mixer" "GlesApi;GLES::GLES")
  list(GET _api 0 _name)
  list(GET _api 1 _from)
  add_library(PalmClash::${_name} INTERFACE IMPORTED)
  target_link_libraries(PalmClash::${_name} INTERFACE ${_from})
endforeach()

set(_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${_web_headers}")
foreach(_pair "nlohmann;/usr/include/nlohmann/json.hpp" "CLI;/usr/include/CLI/CLI.hpp" "stb;/usr/include/stb/stb_truetype.h")
  list(GET _pair 0 _name)
  list(GET _pair 1 _probe)
  if(NOT EXISTS "${_probe}")
    message(FATAL_ERROR "${_probe} is missing: run scripts/install-deps")
  endif()
  get_filename_component(_dir "${_probe}" DIRECTORY)
  file(CREATE_LINK "${_dir}" "${_web_headers}/${_name}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}")
add_library(Stb::Stb INTERFACE IMPORTED)
set_target_properties(Stb::Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}/stb")

# libc++ 13 lacks <coroutine>: ours goes first. Exceptions are off by default
# in emscripten; tail calls carry the timed routines' symmetric transfer.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web/include")
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)

# GoogleTest from Debian's source package, built for the browser build's tests.
if(PALMCLASH_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "/usr/src/googletest is missing: run scripts/install-deps")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(_lib gtest gmock gtest_main)
    if(NOT TARGET GTest::${_lib})
      add_library(GTest::${_lib} ALIAS ${_lib})
    endif()
  endforeach()
endif()
