# Forwarding entry points of the desktop's system libraries, written at
# configure time from their headers (cmake/entry_points.py), so every function
# the headers declare is there for the engine to call.
set(_gen ${PROJECT_BINARY_DIR}/generated/libraries)
file(MAKE_DIRECTORY ${_gen})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/entry_points.py)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(palmclash_entry_points file soname var pattern api)
  set(_flags "")
  foreach(_t IN LISTS api)
    get_target_property(_inc ${_t} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_dir IN LISTS _inc)
      if(_dir)
        string(APPEND _flags " -I${_dir}")
      endif()
    endforeach()
  endforeach()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/entry_points.py ${_gen}/${file} ${soname} ${var}
            ${CMAKE_C_COMPILER} "${_flags}" "${pattern}" ${ARGN}
    RESULT_VARIABLE _status ERROR_VARIABLE _error)
  if(_status)
    message(FATAL_ERROR "entry points of ${soname}: ${_error}")
  endif()
  target_sources(pc_engine_libraries PRIVATE ${_gen}/${file})
endfunction()
palmclash_entry_points(sdl_entry_points.cpp libSDL2-2.0.so.0 gSdl "SDL_[A-Za-z0-9_]+" PalmClash::SdlApi SDL.h)
palmclash_entry_points(mixer_entry_points.cpp libSDL2_mixer-2.0.so.0 gMixer "Mix_[A-Za-z0-9_]+"
                       "PalmClash::SdlApi;PalmClash::MixerApi" SDL_mixer.h)
palmclash_entry_points(gles_entry_points.cpp libGLESv2.so.2 gGles "gl[A-Z][A-Za-z0-9_]*" PalmClash::GlesApi GLES3/gl3.h)
if(PALMCLASH_HAVE_ALSA)
  palmclash_entry_points(alsa_entry_points.cpp libasound.so.2 gAlsa "snd_lib_error_set_handler" PalmClash::AlsaApi
                         alsa/asoundlib.h)
endif()
target_include_directories(pc_engine_libraries PRIVATE ${_gen})
target_link_libraries(pc_engine_libraries PRIVATE ${CMAKE_DL_LIBS} PalmClash::MixerApi PalmClash::AlsaApi)
# Whoever calls into these libraries links their entry points.
foreach(_user audio haptics render window)
  target_link_libraries(pc_engine_${_user} PUBLIC pc_engine_libraries)
endforeach()
