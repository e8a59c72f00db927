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
