# Installs the build's wheel into a fresh venv that sees Debian's packages, with pip and
# nothing downloaded, and uses the package from there: its version, signatures, errors, stubs,
# and the example script.
#
#   cmake -DPYTHON=... -DWHEEL_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DVERSION=...
#         [-DSANITIZER_ENV=...] -P RunWheel.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/tests/package/Steps.cmake)

file(GLOB wheels ${WHEEL_DIR}/vantor-${VERSION}-*.whl)
list(LENGTH wheels count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one wheel of version ${VERSION} in ${WHEEL_DIR}: ${wheels}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
set(venv ${WORK_DIR}/venv)
run_step(WHAT "python3 -m venv --system-site-packages"
  COMMAND ${PYTHON} -m venv --system-site-packages ${venv})
run_step(WHAT "pip install of the wheel"
  COMMAND ${venv}/bin/python -m pip install --no-index --no-deps --no-build-isolation
          --disable-pip-version-check -q ${wheels})
# Nothing of the build tree on the way: the venv's package alone.
set(run ${CMAKE_COMMAND} -E env --unset=PYTHONPATH --unset=VANTOR_PLUGIN ${SANITIZER_ENV})
run_step(WHAT "the installed package"
  COMMAND ${run} ${venv}/bin/python ${CMAKE_CURRENT_LIST_DIR}/wheel_check.py
          ${SOURCE_DIR}/examples ${VERSION}
  EXPECT "^${venv}/lib/python3[.0-9]*/site-packages/vantor/__init__.py\n")
run_step(WHAT "the example script with the installed package"
  COMMAND ${run} ${venv}/bin/python ${SOURCE_DIR}/examples/posix-queues.py
          ${SOURCE_DIR}/examples/controller.model.json ${WORK_DIR}/queues.json)
file(REMOVE_RECURSE ${WORK_DIR})
