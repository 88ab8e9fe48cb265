# Scenes build meshes, colliders, lights and registered templates; native
# builds parse on a worker thread.
target_link_libraries(pc_engine_scenes PUBLIC pc_engine_render pc_engine_resources pc_engine_physics)
if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  target_link_libraries(pc_engine_scenes PRIVATE Threads::Threads)
endif()
