# Joins the library's objects into one relocatable object in which every
# defined name but the packed_* functions is local, for the static archive:
# a program linking it may then have names of its own in any namespace.
#
# cmake -DCOMPILER=cc -DOBJCOPY=objcopy -DOBJDUMP=objdump -DFORMAT=elf|pe
#       -DOUTPUT=out.o -DOBJECTS=a.o;b.o -P localise_objects.cmake
#
# Inline functions and template instances sit in COMDAT sections, which the
# final link keeps once among all the program's objects, matched by name. A
# copy of ours whose names are local must never be the one dropped, so the
# result has no COMDAT sections left: ELF's groups are removed after the
# join (which has already kept one of each); COFF's are made plain sections
# before it, the first definition of each name winning (they are the same
# code), as COFF's join otherwise leaves the references to them unbound.
foreach(variable COMPILER OBJCOPY OBJDUMP FORMAT OUTPUT OBJECTS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "localise_objects: ${variable} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "localise_objects: ${command}\n${output}")
  endif()
endfunction()

set(whole ${OUTPUT}.whole)
if(FORMAT STREQUAL "pe")
  set(plain_objects)
  set(index 0)
  foreach(object IN LISTS OBJECTS)
    execute_process(COMMAND ${OBJDUMP} -h ${object} OUTPUT_VARIABLE sections RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "localise_objects: ${OBJDUMP} -h ${object} failed")
    endif()
    # objdump -h gives each section's name on one line and its flags on the next.
    string(REPLACE "\n" ";" lines "${sections}")
    set(flag_args)
    set(name "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^ *[0-9]+ ([^ ]+) ")
        set(name ${CMAKE_MATCH_1})
      elseif(name AND line MATCHES "LINK_ONCE")
        string(REGEX REPLACE "\\(COMDAT.*" "" line "${line}")
        string(REGEX REPLACE "[ \t]" "" line "${line}")
        string(TOLOWER "${line}" line)
        string(REPLACE "," ";" flags "${line}")
        list(FILTER flags EXCLUDE REGEX "^(link_once_.*|reloc)$")
        list(JOIN flags "," flags)
        list(APPEND flag_args --set-section-flags "${name}=${flags}")
        set(name "")
      else()
        set(name "")
      endif()
    endforeach()
    set(plain ${OUTPUT}.${index}.o)
    math(EXPR index "${index} + 1")
    run(${OBJCOPY} ${flag_args} ${object} ${plain})
    list(APPEND plain_objects ${plain})
  endforeach()
  run(${COMPILER} -r -nostdlib -Wl,--allow-multiple-definition -o ${whole} ${plain_objects})
  file(REMOVE ${plain_objects})
  run(${OBJCOPY} --wildcard --keep-global-symbol=packed_* ${whole} ${OUTPUT})
else()
  run(${COMPILER} -r -nostdlib -o ${whole} ${OBJECTS})
  run(${OBJCOPY} --remove-section=.group --wildcard --keep-global-symbol=packed_* ${whole} ${OUTPUT})
endif()
file(REMOVE ${whole})
