-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('elsz.afafaktor', 'Áfa szorzó: 1,27 = 27% áfa (1 alatt maga az áfakulcs, pl. 0,27)');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('elsz.afafaktor', 'VAT factor: 1.27 = 27% VAT (below 1 the rate itself, e.g. 0.27)');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('elsz.afafaktor', 'Factor TVA: 1,27 = TVA 27% (sub 1 chiar cota, de ex. 0,27)');
