# The plug-in's dynamic symbol table holds the ABI's exports and nothing else of ours.
set(expected Clicksmith_DeviceAbiVersion Clicksmith_DeviceLastError Set_VIDPID Open_DevMonitor
    Close_DevMonitor Open_FeatureDevice Close_FeatureDevice SetFeature GetFeature
    Open_ReportDevice Close_ReportDevice WriteUSB ReadUSB)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
    # "0000000000001234 T Set_VIDPID"; library-provided symbols (ABI tags, sanitizer hooks)
    # are not ours.
    if(line MATCHES "^[0-9a-f]+ [TDBRVW] (.+)$")
        set(name "${CMAKE_MATCH_1}")
        if(NOT name MATCHES "^(_init|_fini|__.*|_edata|_end|__bss_start)$")
            list(APPEND found "${name}")
        endif()
    endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
