-- The scheme's tables.
create table DISPATCH_POINTS (
  ID number(10) primary key,
  NAME varchar2(100) not null
);

create table EVENTS (
  ID number(10) primary key,
  POINT_ID number(10) references DISPATCH_POINTS (ID),
  HAPPENED date default sysdate
);

comment on table EVENTS is 'Події диспетчерських пунктів';
