# The demo, step by step; called by the run-demo target with KIT, PREP and
# DEMO_DIR set.
foreach(var KIT PREP DEMO_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run-demo.cmake needs -D${var}=...")
  endif()
endforeach()

set(game_dir ${DEMO_DIR}/game)
set(views_dir ${DEMO_DIR}/views)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ${step_options})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "demo: ${what} failed (${rc})")
  endif()
endfunction()

file(REMOVE_RECURSE ${DEMO_DIR})
file(MAKE_DIRECTORY ${DEMO_DIR})
run_step("making the demo game directory" ${KIT} demo ${game_dir})

# Exactly as the game runs it: in its directory, no arguments, no input.
message(STATUS "running stadium-prep in ${game_dir}")
set(step_options WORKING_DIRECTORY ${game_dir} INPUT_FILE /dev/null)
run_step("stadium-prep" ${PREP})
unset(step_options)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "")

run_step("writing the views" ${KIT} views ${game_dir} ${views_dir})
run_step("checking the stadium view file" ${KIT} check ${game_dir})

message("\nThe demo game directory is ${game_dir}")
message("The seven views:     ${views_dir}/view-0.png ... view-6.png")
message("The contact sheet:   ${views_dir}/views.png\n")
