# Dispatch, release and clone over a graph of one million test nodes.
add_executable(orvex_bench_dispatch ${CMAKE_CURRENT_LIST_DIR}/DispatchBench.cpp)
target_include_directories(orvex_bench_dispatch PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(orvex_bench_dispatch PRIVATE Orvex::orvex benchmark::benchmark orvex_flags)
