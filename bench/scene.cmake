# One frame through the scene facade against the raw draw of the same arrays.
add_executable(orvex_bench_facade ${CMAKE_CURRENT_LIST_DIR}/facade_frame.cpp
    ${PROJECT_SOURCE_DIR}/tools/Camera.cpp)
target_include_directories(orvex_bench_facade PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(orvex_bench_facade PRIVATE Orvex::orvex orvex_headless OpenGL::GLU
    orvex_flags)
