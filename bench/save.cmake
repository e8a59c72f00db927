# The saver's share of `orvex convert` in one process, driven by bench/save.
add_executable(orvex_bench_save ${CMAKE_CURRENT_LIST_DIR}/save_phases.cpp)
target_link_libraries(orvex_bench_save PRIVATE Orvex::orvex orvex_flags)
