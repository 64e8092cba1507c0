# cmake -DSAMPLE=folder -DCOPY=folder -DRUNNER=program -DARGS=a|b -DCODE=n [-DOUT=text] [-DNOT_ERR=text]
#       -P run_with_strings.cmake
# Runs the sample as a writer who gives its folder a string table of their own: a copy of SAMPLE in COPY, its
# assets/strings.xml one row that none of the sample's labels names.
file(REMOVE_RECURSE ${COPY})
file(COPY ${SAMPLE}/ DESTINATION ${COPY})
file(WRITE ${COPY}/assets/strings.xml [=[<?xml version="1.0" encoding="UTF-8"?>
<Workbook>
<Table>
<Row><Cell><Data>lblMine</Data></Cell><Cell><Data>A string of the writer's own</Data></Cell></Row>
</Table>
</Workbook>
]=])
set(WORK_DIR ${COPY})
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_case.cmake)
