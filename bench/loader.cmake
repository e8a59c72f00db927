# The loader next to the parser's floor and to assimp, driven by bench/compare.
add_executable(orvex_bench_load ${CMAKE_CURRENT_LIST_DIR}/orvex_load.cpp)
target_link_libraries(orvex_bench_load PRIVATE Orvex::orvex orvex_flags)
add_executable(orvex_bench_xerces_empty ${CMAKE_CURRENT_LIST_DIR}/xerces_empty.cpp)
target_link_libraries(orvex_bench_xerces_empty PRIVATE XercesC::XercesC orvex_flags)
add_executable(orvex_bench_xerces_numbers ${CMAKE_CURRENT_LIST_DIR}/xerces_numbers.cpp)
target_link_libraries(orvex_bench_xerces_numbers PRIVATE XercesC::XercesC orvex_flags)
add_executable(orvex_bench_pugixml_dom ${CMAKE_CURRENT_LIST_DIR}/pugixml_dom.cpp)
target_link_libraries(orvex_bench_pugixml_dom PRIVATE pugixml::pugixml orvex_flags)
find_package(assimp CONFIG QUIET)
if(assimp_FOUND)
    add_executable(orvex_bench_assimp_read ${CMAKE_CURRENT_LIST_DIR}/assimp_read.cpp)
    target_link_libraries(orvex_bench_assimp_read PRIVATE assimp::assimp orvex_flags)
endif()
# The loader's own work within one process, for profiling.
add_executable(orvex_bench_loader ${CMAKE_CURRENT_LIST_DIR}/LoaderBench.cpp)
target_link_libraries(orvex_bench_loader PRIVATE Orvex::orvex benchmark::benchmark orvex_flags)
# Measures one run of a program for bench/compare.
add_executable(orvex_bench_peak ${CMAKE_CURRENT_LIST_DIR}/peak.cpp)
target_link_libraries(orvex_bench_peak PRIVATE orvex_flags)
# The one-core floor: read, scan and std::from_chars of the big attributes, one thread.
add_executable(orvex_bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor_numbers.cpp)
target_link_libraries(orvex_bench_floor PRIVATE orvex_flags)
