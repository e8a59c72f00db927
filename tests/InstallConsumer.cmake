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
if(headers MATCHES "orvex/offscreen/")
    message(FATAL_ERROR "orvex/orvex.h reads the offscreen headers")
endif()
# The core library creates no context: it does not link EGL (Orvex::offscreen does).
find_program(READELF readelf)
if(READELF)
    file(GLOB core_library ${WORK}/prefix/lib*/liborvex.so)
    if(NOT core_library)
        message(FATAL_ERROR "no liborvex.so in the installed prefix")
    endif()
    execute_process(COMMAND ${READELF} -d ${core_library} OUTPUT_VARIABLE dynamic)
    if(dynamic MATCHES "libEGL")
        message(FATAL_ERROR "the core library links EGL")
    endif()
endif()

# The offscreen headers, all of them through their umbrella, need none of EGL, OpenGL,
# libpng or libjpeg.
file(WRITE ${WORK}/offscreen.cpp "#include \"orvex/offscreen/Offscreen.h\"\n")
execute_process(COMMAND ${CXX} -std=c++17 -M -I${WORK}/prefix/include ${WORK}/offscreen.cpp
    OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(rc OR headers MATCHES "EGL/|GL/|png.h|jpeglib.h")
    message(FATAL_ERROR "the offscreen headers read driver or image headers (exit ${rc})")
endif()

# Configures and builds a project against the installed package.
function(build_against_install name source)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${WORK}/${name}
        -DCMAKE_PREFIX_PATH=${WORK}/prefix "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
        RESULT_VARIABLE rc)
    if(rc)
        message(FATAL_ERROR "configuring ${name} failed")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${name} RESULT_VARIABLE rc)
    if(rc)
        message(FATAL_ERROR "building ${name} failed")
    endif()
endfunction()

build_against_install(build ${SOURCE})
execute_process(COMMAND ${WORK}/build/consumer OUTPUT_VARIABLE out RESULT_VARIABLE rc
    WORKING_DIRECTORY ${WORK})
if(rc OR NOT out STREQUAL "1 2 3\n")
    message(FATAL_ERROR "the consumer printed '${out}' (exit ${rc})")
endif()

# The thumbnail example links Orvex::offscreen of the installed package and draws.
build_against_install(thumbnail ${THUMBNAIL})
execute_process(COMMAND ${WORK}/thumbnail/thumbnail ${SCENE} ${WORK}/house.jpg
    ERROR_VARIABLE err RESULT_VARIABLE rc WORKING_DIRECTORY ${WORK})
if(rc OR NOT EXISTS ${WORK}/house.jpg)
    message(FATAL_ERROR "the installed thumbnail example failed (exit ${rc}): ${err}")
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
