-- The grouping criteria of the statistics report and the joins its list filter may need, for a site that has
-- none of its own yet (a site's own texts are never replaced).
INSERT INTO TFILE (KOD, ERTEK)
SELECT 'statisztika', '[partnernev]
a=a.partner
x=sp.partnernev
join=left join tpartner as sp on sp.partnerid=xa.partner

[fuvarnev]
a=a.fuvar
x=sf.partnernev
join=left join tpartner as sf on sf.partnerid=xa.fuvar

[cikknev]
a=a.cikk
x=sc.cikknev
join=left join tcikk as sc on sc.cikkid=xa.cikk

[mnemnev]
a=a.mnem
x=sm.hosszunev
join=left join tmnem as sm on sm.mnemid=xa.mnem

[frsz]
a=a.frsz
x=xa.frsz
join=

[honap]
a=extract(year from a.printido)*100+extract(month from a.printido) as honap
x=overlay(cast(xa.honap as varchar(6)) placing ''.'' from 5 for 0)
join=
' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TFILE WHERE KOD = 'statisztika');

INSERT INTO TFILE (KOD, ERTEK)
SELECT 'merlegjoin', '[x]
p.partnernev=left join tpartner as p on p.partnerid=a.partner
f.partnernev=left join tpartner as f on f.partnerid=a.fuvar
c.cikknev=left join tcikk as c on c.cikkid=a.cikk
m.rovidnev=left join tmnem as m on m.mnemid=a.mnem
' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TFILE WHERE KOD = 'merlegjoin');
