-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('prtstat.hianyos', 'A(z) „%s” csoportosítási szempont beállítása hiányos: az „a” és az „x” kulcs is kell.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('prtstat.hibasszempont', 'A(z) „%s” csoportosítási szempont nem használható (talán már nem létező mezőre hivatkozik):|%s');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('prtstat.ismetles', 'A(z) „%s” szempont többször szerepel; minden szintre másikat válasszon.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('prtstat.nincsszempont', 'Nincs kiválasztható csoportosítási szempont: a statisztika beállításai üresek.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('tmerleg.honap', 'Hónap');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prtstat.hianyos', 'The grouping criterion “%s” is incomplete: it needs both the “a” and the “x” key.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prtstat.hibasszempont', 'The grouping criterion “%s” cannot be used (it may name a field that no longer exists):|%s');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prtstat.ismetles', 'The criterion “%s” is chosen more than once; choose a different one for each level.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('prtstat.nincsszempont', 'There is no grouping criterion to choose: the statistics settings are empty.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('tmerleg.honap', 'Month');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('prtstat.hianyos', 'Criteriul de grupare „%s” este incomplet: are nevoie de cheile „a” şi „x”.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('prtstat.hibasszempont', 'Criteriul de grupare „%s” nu poate fi folosit (poate se referă la un câmp care nu mai există):|%s');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('prtstat.ismetles', 'Criteriul „%s” este ales de mai multe ori; alegeţi altul pentru fiecare nivel.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('prtstat.nincsszempont', 'Nu există niciun criteriu de grupare: setările statisticii sunt goale.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('tmerleg.honap', 'Luna');
