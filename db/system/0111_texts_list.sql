-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.lnincsjegy', 'Nincs a keresési feltételeknek megfelelő mérlegjegy.');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.lnincsjegy', 'No ticket matches the filters.');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.lnincsjegy', 'Niciun tichet nu corespunde filtrelor.');
