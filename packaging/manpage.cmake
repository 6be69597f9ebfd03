# Makes the man page of kordalmen-db from its --help and --version output.
# cmake -DPROGRAM=<kordalmen-db> -DOUTPUT=<kordalmen-db.1> -P manpage.cmake
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc1)
execute_process(COMMAND "${PROGRAM}" --version OUTPUT_VARIABLE version RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help / --version failed")
endif()
string(STRIP "${version}" version)
string(REGEX REPLACE "^kordalmen-db " "" version "${version}")
# roff: a backslash is written \e, a line may not start with a dot or a quote.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
file(WRITE "${OUTPUT}"
".TH KORDALMEN-DB 1 \"\" \"kordalmen ${version}\" \"Kordalmen\"\n"
".SH NOMBRE\n"
"kordalmen\\-db \\- administra las bases de datos de Kordalmen\n"
".SH SINOPSIS\n"
".B kordalmen\\-db\n"
"[\\fB\\-\\-home\\fR \\fICARPETA\\fR] \\fIORDEN\\fR [\\fIopciones\\fR]\n"
".SH DESCRIPCIÓN\n"
"Crea la carpeta de la aplicación de Kordalmen con sus dos bases de datos, la llena con datos de\n"
"demostración, abre un intérprete T\\-SQL y ejecuta las tareas de kardex y de cierre.\n"
".SH USO\n"
".nf\n"
"${help}"
".fi\n"
".SH VERSIÓN\n"
"${version}\n")
