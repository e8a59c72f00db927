# X3D scene processors over a generated mesh of one million points, against its load time.
add_executable(orvex_bench_processors ${CMAKE_CURRENT_LIST_DIR}/ProcessorsBench.cpp)
target_link_libraries(orvex_bench_processors PRIVATE Orvex::orvex benchmark::benchmark orvex_flags)
