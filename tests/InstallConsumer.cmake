# Installs the built library into a scratch prefix, then configures, builds and
# runs the out-of-tree consumer project against it.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
    RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "install failed")
endif()
# The umbrella header compiles without Xerces-C: listing the headers a compile reads
# shows it even where Xerces-C sits on the system include path.
execute_process(COMMAND ${CXX} -std=c++17 -M -I${WORK}/prefix/include ${SOURCE}/main.cpp
    OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "the consumer does not compile against the installed headers")
endif()
if(headers MATCHES "xercesc/")
    message(FATAL_ERROR "orvex/orvex.h reads Xerces-C headers")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build
    -DCMAKE_PREFIX_PATH=${WORK}/prefix "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "configuring the consumer failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "building the consumer failed")
endif()
execute_process(COMMAND ${WORK}/build/consumer OUTPUT_VARIABLE out RESULT_VARIABLE rc
    WORKING_DIRECTORY ${WORK})
if(rc OR NOT out STREQUAL "1 2 3\n")
    message(FATAL_ERROR "the consumer printed '${out}' (exit ${rc})")
endif()

# The installed tool starts on its own: it finds the installed library without
# LD_LIBRARY_PATH, also once the whole prefix has moved elsewhere.
function(run_installed_tool prefix)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
        ${prefix}/bin/orvex --version
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(rc OR NOT out MATCHES "^orvex ")
        message(FATAL_ERROR "the installed orvex did not start (exit ${rc}): ${out}${err}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
        ${prefix}/bin/orvex info --quiet ${SCENE}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc WORKING_DIRECTORY ${WORK})
    if(rc OR NOT out MATCHES "nodes: 30")
        message(FATAL_ERROR "the installed orvex failed on ${SCENE} (exit ${rc}): ${out}${err}")
    endif()
endfunction()
if(TOOL)
    run_installed_tool(${WORK}/prefix)
    file(RENAME ${WORK}/prefix ${WORK}/moved)
    run_installed_tool(${WORK}/moved)
endif()
