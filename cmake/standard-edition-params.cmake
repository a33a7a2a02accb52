# Writes OUT: the configuration IN with its server made the standard edition (cmake -P).
file(READ ${IN} params)
string(REPLACE "IsServerXE=\"True\"" "IsServerXE=\"False\"" params "${params}")
file(WRITE ${OUT} "${params}")
