# The README's thumbnail example is the example program, line for line, and the program
# draws the example scene.
#   -DREADME=... -DEXAMPLE=main.cpp -DPROGRAM=built example -DSCENE=... -DWORK=scratch dir
file(READ ${README} readme)
string(FIND "${readme}" "\n## Thumbnails off screen\n" section)
if(section LESS 0)
    message(FATAL_ERROR "README.md has no section 'Thumbnails off screen'")
endif()
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "```cpp\n" start)
if(start LESS 0)
    message(FATAL_ERROR "the section 'Thumbnails off screen' has no cpp block")
endif()
math(EXPR start "${start} + 7")
string(SUBSTRING "${readme}" ${start} -1 readme)
string(FIND "${readme}" "```" end)
string(SUBSTRING "${readme}" 0 ${end} block)
file(READ ${EXAMPLE} program)
if(NOT block STREQUAL program)
    message(FATAL_ERROR "README.md's thumbnail example differs from ${EXAMPLE}:\n${block}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} ${SCENE} ${WORK}/house.png
    RESULT_VARIABLE rc ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
if(rc OR NOT EXISTS ${WORK}/house.png)
    message(FATAL_ERROR "the thumbnail example failed (exit ${rc}): ${err}")
endif()
execute_process(COMMAND ${PROGRAM} ${SCENE} ${WORK}/house.gif
    RESULT_VARIABLE rc ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
if(NOT rc EQUAL 1 OR NOT err MATCHES "^thumbnail: .*house.gif: ")
    message(FATAL_ERROR "the thumbnail example took house.gif (exit ${rc}): ${err}")
endif()
