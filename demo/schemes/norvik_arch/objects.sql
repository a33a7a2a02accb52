-- The archive's table.
create table EVENTS_ARCHIVE (
  ID number(10) primary key,
  POINT_ID number(10),
  HAPPENED date
);

comment on table EVENTS_ARCHIVE is 'Архів подій диспетчерських пунктів';
