-- The backup button runs merleg-backup: how many backups it keeps of each database, and the extra arguments
-- lose the old default, which belonged to a backup program of another platform (a site's own value stays).

INSERT INTO TPAR (KOD, ERTEK, DEF) SELECT 'prg.mentesmegtart', '14', '14' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TPAR WHERE KOD = 'prg.mentesmegtart');
UPDATE TPAR SET ERTEK = '' WHERE KOD = 'prg.biztonsagimentes' AND ERTEK = '/kmgd=hkv2';
UPDATE TPAR SET DEF = '' WHERE KOD = 'prg.biztonsagimentes' AND DEF = '/kmgd=hkv2';
