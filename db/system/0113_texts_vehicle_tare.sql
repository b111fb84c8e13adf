-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fgk.btnmer.noscale', 'Ezen a munkahelyen nincs mérleg beállítva.');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fgk.btnmer.noscale', 'No scale is set up at this workstation.');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fgk.btnmer.noscale', 'La această staţie nu este configurat niciun cântar.');
