-- The default columns of the built-in traffic list, which "Alapértelmezett" of the list editor loads:
-- ticket number, closing time, plate, partner, article, movement type and the three weights, on a
-- landscape page (239.8 mm of the 272 mm). A site that has its own default keeps it.
INSERT INTO TFILE (KOD, ERTEK)
    SELECT 'def_forgalom',
           'mjegyid=18|PRINTIDO=28|FRSZ=20|PARTNERNEV=45|CIKKNEV=35|MNEMNEV=30|BTTO=20;R|TARA=20;R|NETTO=22;RB|'
    FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TFILE WHERE KOD = 'def_forgalom');
INSERT INTO TFILE (KOD, ERTEK)
    SELECT 'def_forgalom_par', '' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TFILE WHERE KOD = 'def_forgalom_par');
