-- The scheme's owner and the rights it needs.
create user NORVIK_MAIN identified by "%SCHEME_PASSWORD%";
grant connect, resource to NORVIK_MAIN;
