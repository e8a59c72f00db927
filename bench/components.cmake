# Mesh build and connected components against OpenMesh, driven by bench/components.
add_executable(orvex_bench_components ${CMAKE_CURRENT_LIST_DIR}/components_orvex.cpp)
target_link_libraries(orvex_bench_components PRIVATE Orvex::orvex orvex_flags)
# OpenMesh is a benchmark-only dependency: bench/components --with-openmesh installs it.
find_package(OpenMesh CONFIG QUIET)
if(OpenMesh_FOUND)
    add_executable(orvex_bench_components_openmesh
        ${CMAKE_CURRENT_LIST_DIR}/components_openmesh.cpp)
    target_link_libraries(orvex_bench_components_openmesh PRIVATE Orvex::orvex OpenMeshCore
        orvex_flags)
    target_compile_definitions(orvex_bench_components_openmesh PRIVATE _USE_MATH_DEFINES)
endif()
