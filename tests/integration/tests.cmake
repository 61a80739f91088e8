# binkd delivering from Vask's outbound, and many Vask runs racing for one node's busy flag.
# binkd itself is not installed here; .ci/run brings the Debian package.
add_test(NAME integration_binkd
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/integration/binkd_test.py
          --binary $<TARGET_FILE:vask2>)
set_tests_properties(integration_binkd PROPERTIES TIMEOUT 120 LABELS integration)

add_test(NAME integration_concurrency
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/integration/concurrency_test.py
          --binary $<TARGET_FILE:vask2>)
set_tests_properties(integration_concurrency PROPERTIES TIMEOUT 120 LABELS integration)

# crashmail tossing a file attach into the outbound that Vask works on; skips without crashmail.
add_test(NAME integration_crashmail
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/integration/crashmail_test.py
          --binary $<TARGET_FILE:vask2>)
set_tests_properties(integration_crashmail PROPERTIES TIMEOUT 60 LABELS integration)
