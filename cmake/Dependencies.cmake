# Every outside library, found once and exposed as an imported target.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(PkgConfig REQUIRED)

# Debian's Bullet config gives paths relative to its root and no targets.
find_package(Bullet REQUIRED CONFIG)
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  set(_bullet_inc "${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR}")
  set(_bullet_libs "")
  # Only what rigid bodies and joints need; the config lists more than Debian ships in -dev.
  foreach(_lib BulletDynamics BulletCollision LinearMath)
    find_library(_bullet_${_lib} NAMES ${_lib} PATHS "${BULLET_ROOT_DIR}/${BULLET_LIBRARY_DIRS}" NO_DEFAULT_PATH)
    if(NOT _bullet_${_lib})
      find_library(_bullet_${_lib} NAMES ${_lib} REQUIRED)
    endif()
    list(APPEND _bullet_libs "${_bullet_${_lib}}")
  endforeach()
  set_target_properties(Bullet::Bullet PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_bullet_inc}"
    INTERFACE_LINK_LIBRARIES "${_bullet_libs}"
    INTERFACE_COMPILE_DEFINITIONS "${BULLET_DEFINITIONS}")
  # We build against single-precision Bullet; the float64 variant would need
  # BT_USE_DOUBLE_PRECISION and silently corrupt every body if mixed up.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES "${_bullet_inc}")
  check_cxx_source_compiles("
    #include <LinearMath/btScalar.h>
    #include <type_traits>
    static_assert(std::is_same_v<btScalar, float>, \"btScalar must be float\");
    int main() { return 0; }" PALMCLASH_BULLET_IS_FLOAT)
  unset(CMAKE_REQUIRED_INCLUDES)
  if(NOT PALMCLASH_BULLET_IS_FLOAT)
    message(FATAL_ERROR "Bullet's btScalar is not float; install the single-precision libbullet-dev")
  endif()
endif()

pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
add_library(GLES::GLES INTERFACE IMPORTED)
target_link_libraries(GLES::GLES INTERFACE PkgConfig::GLESV2 PkgConfig::EGL)

# The engine compiles against SDL, SDL_mixer, GL ES and ALSA but does not link
# them: src/engine/libraries/ opens each at its first call, so a headless run
# never loads them (nor the dozens of libraries they pull in). These targets
# are their headers alone; the browser build's are the libraries themselves.
pkg_check_modules(ALSA QUIET IMPORTED_TARGET alsa)
foreach(_api "SdlApi;SDL2::SDL2" "MixerApi;SDL2_mixer::SDL2_mixer" "GlesApi;PkgConfig::GLESV2" "AlsaApi;PkgConfig::ALSA")
  list(GET _api 0 _name)
  list(GET _api 1 _from)
  add_library(PalmClash::${_name} INTERFACE IMPORTED)
  if(TARGET ${_from})
    get_target_property(_inc ${_from} INTERFACE_INCLUDE_DIRECTORIES)
    if(_inc)
      set_target_properties(PalmClash::${_name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
    endif()
  endif()
endforeach()
set(PALMCLASH_HAVE_ALSA ${ALSA_FOUND})

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(Stb::Stb INTERFACE IMPORTED)
set_target_properties(Stb::Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${STB_INCLUDE_DIR}")

if(PALMCLASH_TESTS)
  find_package(GTest REQUIRED)
endif()
if(PALMCLASH_BENCH)
  find_package(benchmark REQUIRED)
endif()
