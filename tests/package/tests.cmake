# Tests of the manual, the sample configuration, the demo, the bash completion, the install rules
# and the Debian package.
set(VASK_PACKAGE_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/package)
set(VASK_PACKAGE_ARGS --source ${CMAKE_SOURCE_DIR} --build ${CMAKE_BINARY_DIR}
                      --binary $<TARGET_FILE:vask2>)

add_test(NAME docs_manual_renders
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_docs.py ${VASK_PACKAGE_ARGS}
          ManualRendersCleanly)
add_test(NAME docs_match_program
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_docs.py ${VASK_PACKAGE_ARGS}
          ManualMatchesProgram OperatorsTextMatchesProgram)
add_test(NAME docs_sample_config
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_docs.py ${VASK_PACKAGE_ARGS}
          SampleConfiguration ReadmeConfigReport)
add_test(NAME completion_session
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_completion.py ${VASK_PACKAGE_ARGS})
add_test(NAME demo_session
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_demo.py ${VASK_PACKAGE_ARGS})

# Packaging checks the release build, not the sanitizer one.
add_test(NAME package_install
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_package.py ${VASK_PACKAGE_ARGS}
          PlainInstall)
add_test(NAME package_deb
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_package.py ${VASK_PACKAGE_ARGS}
          -v DebianPackage)
add_test(NAME package_build_dirs
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_package.py ${VASK_PACKAGE_ARGS}
          -v BuildDirectories)
set_tests_properties(package_install package_deb package_build_dirs PROPERTIES LABELS "package;no-sanitize")
set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
set_tests_properties(package_build_dirs PROPERTIES TIMEOUT 900)

add_test(NAME setup_packages
  COMMAND Python3::Interpreter ${VASK_PACKAGE_TESTS}/test_setup.py ${VASK_PACKAGE_ARGS})
