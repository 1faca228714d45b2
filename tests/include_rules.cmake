# The house rules of includes, checked over src/ (run as a test: cmake -DSRC=... -P this file):
# only the host includes SDL, FreeType, fontconfig, FFmpeg or curl; nothing below the shell
# includes shell/; the host includes nothing of the engine but base/. Each broken rule prints
# the file and line, and the check fails.
if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P include_rules.cmake")
endif()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h ${SRC}/*.inc)
set(broken 0)
foreach(source ${sources})
  file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    set(why "")
    if(NOT source MATCHES "^host/" AND
       line MATCHES "[<\"](SDL[_.a-z0-9]*\\.h|ft2build\\.h|fontconfig/|libav[a-z]*/|libsw[a-z]*/|curl/)")
      set(why "only src/host/ may include this library")
    elseif(NOT source MATCHES "^(shell/|main\\.cpp$)" AND line MATCHES "\"shell/")
      set(why "nothing below the shell includes shell/")
    elseif(source MATCHES "^host/" AND line MATCHES "\"[a-z_]+/" AND
           NOT line MATCHES "\"(host|base)/")
      set(why "the host includes no engine folder but base/")
    endif()
    if(why)
      message("${source}: ${line}: ${why}")
      math(EXPR broken "${broken} + 1")
    endif()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) break the house rules")
endif()
