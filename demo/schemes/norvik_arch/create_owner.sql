-- The scheme's owner and the rights it needs.
create user NORVIK_ARCH identified by "%SCHEME_PASSWORD%";
grant connect, resource to NORVIK_ARCH;
