# One frame through the scene facade against the raw draw of the same arrays.
add_executable(orvex_bench_facade ${CMAKE_CURRENT_LIST_DIR}/facade_frame.cpp)
target_link_libraries(orvex_bench_facade PRIVATE Orvex::offscreen OpenGL::OpenGL
    orvex_flags)
