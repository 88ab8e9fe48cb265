# The same maths on every target. glibc and the browser build's libc (musl)
# round the last bit of sinf, acosf, powf and the like differently, and glibc
# picks FMA variants on CPUs that have them; Bullet calls these every step, so
# a knock-out into the crowd came down a few frames apart. Native builds take
# musl's own implementations (third_party/musl-math), which the executable
# exports in place of libm's, for Bullet's shared libraries too. The browser
# build already uses them from its libc.
if(EMSCRIPTEN)
  return()
endif()
file(GLOB _musl_math CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/third_party/musl-math/*.c)
add_library(palmclash_portable_math OBJECT ${_musl_math})
set_target_properties(palmclash_portable_math PROPERTIES C_STANDARD 11 C_EXTENSIONS ON POSITION_INDEPENDENT_CODE ON)
target_compile_options(palmclash_portable_math PRIVATE -O2 -fno-builtin -ffp-contract=off -w)
target_link_libraries(pc_engine_core INTERFACE $<TARGET_OBJECTS:palmclash_portable_math>)
add_dependencies(pc_engine_core palmclash_portable_math)
