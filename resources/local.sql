-- The reference tables the app ships with: the hospitals and doctors that the diary
-- composer suggests as the user types. The build runs this file through the sqlite3 shell
-- into local.db beside the other built resources. The tables are created exactly as the
-- app's bootstrap creates them; the schema version stays 0. The names are made up: 30 cities
-- times 10 kinds of clinic, 50 surnames times 20 given names.

PRAGMA user_version = 0;

CREATE TABLE if not exists QVSHospitalBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId integer,hospitalName varchar,approve integer);
CREATE TABLE if not exists QVSDoctorBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId integer,doctorId integer,doctorName varchar,approve integer);

BEGIN;

-- 300 hospitals, ids 1 to 300; every seventh is not yet approved.
WITH city(i, name) AS (VALUES
    (1,'北京'),(2,'上海'),(3,'广州'),(4,'深圳'),(5,'杭州'),(6,'南京'),(7,'成都'),(8,'重庆'),(9,'武汉'),(10,'西安'),(11,'天津'),
    (12,'苏州'),(13,'长沙'),(14,'郑州'),(15,'青岛'),(16,'沈阳'),(17,'大连'),(18,'厦门'),(19,'宁波'),(20,'济南'),(21,'哈尔滨'),
    (22,'长春'),(23,'昆明'),(24,'福州'),(25,'合肥'),(26,'南昌'),(27,'南宁'),(28,'贵阳'),(29,'太原'),(30,'石家庄')),
kind(j, name) AS (VALUES
    (1,'整形美容医院'),(2,'医疗美容门诊部'),(3,'第一人民医院整形外科'),(4,'中医院美容科'),(5,'丽颜医疗美容诊所'),(6,'美容皮肤科医院'),(7,'雅姿整形外科医院'),
    (8,'妇幼保健院美容中心'),(9,'星悦医疗美容医院'),(10,'口腔医院颌面整形科'))
INSERT INTO QVSHospitalBean (hospitalId, hospitalName, approve)
SELECT (city.i - 1) * 10 + kind.j, city.name || kind.name, ((city.i - 1) * 10 + kind.j) % 7 != 0
FROM city CROSS JOIN kind
ORDER BY 1;

-- 1000 doctors, ids 10001 to 11000, spread over the hospitals (each has three or four);
-- every fifth is not yet approved.
WITH surname(i, name) AS (VALUES
    (1,'王'),(2,'李'),(3,'张'),(4,'刘'),(5,'陈'),(6,'杨'),(7,'黄'),(8,'赵'),(9,'吴'),(10,'周'),(11,'徐'),(12,'孙'),
    (13,'马'),(14,'朱'),(15,'胡'),(16,'郭'),(17,'何'),(18,'高'),(19,'林'),(20,'罗'),(21,'郑'),(22,'梁'),(23,'谢'),
    (24,'宋'),(25,'唐'),(26,'许'),(27,'韩'),(28,'冯'),(29,'邓'),(30,'曹'),(31,'彭'),(32,'曾'),(33,'肖'),(34,'田'),
    (35,'董'),(36,'袁'),(37,'潘'),(38,'于'),(39,'蒋'),(40,'蔡'),(41,'余'),(42,'杜'),(43,'叶'),(44,'程'),(45,'苏'),
    (46,'魏'),(47,'吕'),(48,'丁'),(49,'任'),(50,'沈')),
given(j, name) AS (VALUES
    (1,'建国'),(2,'丽华'),(3,'志强'),(4,'晓燕'),(5,'海涛'),(6,'静怡'),(7,'文博'),(8,'雪梅'),(9,'俊杰'),(10,'婷婷'),(11,'明辉'),
    (12,'秀英'),(13,'子豪'),(14,'佳琪'),(15,'国栋'),(16,'慧敏'),(17,'振宇'),(18,'雅琴'),(19,'伟'),(20,'芳')),
doctor(n, name) AS (SELECT (surname.i - 1) * 20 + given.j, surname.name || given.name FROM surname CROSS JOIN given)
INSERT INTO QVSDoctorBean (hospitalId, doctorId, doctorName, approve)
SELECT (n * 7) % 300 + 1, 10000 + n, name, n % 5 != 0
FROM doctor
ORDER BY n;

COMMIT;
