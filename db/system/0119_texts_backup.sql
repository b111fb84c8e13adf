-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('mentes.fut', 'Biztonsági mentés mindkét adatbázisról; közben a program nem használja őket.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('mentes.kulon', 'A mentőprogram nincs a program mappájában:|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('prg.biztonsagimentes', 'A mentőprogram (merleg-backup) további paraméterei');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('prg.mentesmegtart', 'Megtartott biztonsági mentések száma adatbázisonként');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('mentes.fut', 'Backing up both databases; the program does not use them meanwhile.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('mentes.kulon', 'The backup tool is missing from the program folder:|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prg.biztonsagimentes', 'Extra arguments of the backup tool (merleg-backup)');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prg.mentesmegtart', 'Backups kept per database');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('mentes.fut', 'Salvarea ambelor baze de date; între timp programul nu le foloseşte.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('mentes.kulon', 'Programul de salvare lipseşte din folderul programului:|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('prg.biztonsagimentes', 'Parametri suplimentari ai programului de salvare (merleg-backup)');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('prg.mentesmegtart', 'Numărul salvărilor păstrate pe bază de date');
