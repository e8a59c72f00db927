# GL building and rendering against loading and raw drawing (bench/generate's w1-1m and w2).
add_executable(orvex_bench_gl ${CMAKE_CURRENT_LIST_DIR}/GLBench.cpp)
target_link_libraries(orvex_bench_gl PRIVATE Orvex::orvex orvex_headless OpenGL::OpenGL
    orvex_flags)
