# GL building and rendering against loading and raw drawing (bench/generate's w1-1m and w2).
add_executable(orvex_bench_renderer ${CMAKE_CURRENT_LIST_DIR}/RendererBench.cpp)
target_link_libraries(orvex_bench_renderer PRIVATE Orvex::offscreen OpenGL::OpenGL
    orvex_flags)
